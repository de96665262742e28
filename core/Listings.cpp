#include "core/Listings.h"

namespace ovalyx {

void ListSelectedAtoms(const Model&, ReportSink&) {}
void ListAtoms(const Model&, ReportSink&) {}
void ListBondInstructions(const Model&, ReportSink&) {}

}  // namespace ovalyx
