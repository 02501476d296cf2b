#pragma once
// The argv that RunProgram takes, made from strings that the caller owns:
// a pointer to each, then the null entry that ends the vector, as Windows
// hands them to the entry point.

#include <string>
#include <vector>

#include "platform/windows_api.h"

struct ArgumentVector {
  int count = 0;
  std::vector<const Char*> pointers;  // `count` entries and a null
};

// The strings must outlive the vector.
ArgumentVector PointersTo(const std::vector<std::u16string>& arguments);
