"""The zip's text files end their lines with CR LF, which every Notepad
shows as lines (before Windows 10 1809 it shows LF text as one long line)."""


def write_crlf(path, text):
    data = text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")
    with open(path, "wb") as out:
        out.write(data)
