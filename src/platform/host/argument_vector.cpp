/*
 * Builds a null-ended pointer vector over caller-owned strings; count leaves out the final null.
 */
#include "platform/host/argument_vector.h"

ArgumentVector PointersTo(const std::vector<std::u16string>& arguments) {
  ArgumentVector argv;
  argv.count = static_cast<int>(arguments.size());
  for (const auto& argument : arguments) argv.pointers.push_back(argument.c_str());
  argv.pointers.push_back(nullptr);
  return argv;
}
