#pragma once
// Report mode's product-type line. It lives beside the edition catalogue,
// whose names it prints.

#include "platform/windows_api.h"

void PrintProductType(DWORD productType);
