"""The environment for a packing step that must give the unsigned,
reproducible download whatever key the developer running the tests has set
for signing a release."""
import os


def environment(**settings):
    """This process's environment without any signing key, and with
    `settings`."""
    env = {key: value for key, value in os.environ.items() if not key.startswith("OSKAVEL_SIGN_")}
    env.update({key: str(value) for key, value in settings.items()})
    return env
