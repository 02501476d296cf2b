/*
 * Prints the one-line summary of a BatchData, using a format that the compiler checks against
 * summary_fields.h.
 */
#include "summary/batch_line.h"

#include "platform/format.h"
#include "summary/summary_fields.h"

namespace {

constexpr Char LineFormat[] = WIDE("%s %s %s %u %u %u SP %u %u %s %s %s\n");
static_assert(FormatFollowsFields(LineFormat),
              "the summary line prints the fields of summary_fields.h, in order");

}  // namespace

void PrintBatchLine(const BatchData& data) {
  // The arguments must follow the format's order by hand, because only the format itself is
  // checked.
  Print(LineFormat, data.ppp, data.aaa, data.PP, data.vM, data.vm, data.bld, data.spvM, data.spvm,
        data.detp, data.nat, data.ins);
}
