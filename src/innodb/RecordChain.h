// The records met on one index page while following its next-record links.
//
// A damaged page can link a record back to one met before. Its heap record count still bounds the
// walk, but up to that count the loop would hand out the same records again and again: a link that
// leads back is the end of the page's chain, so that every record of a page is read at most once.
#pragma once

#include <bitset>
#include <cstddef>

#include "definitions/TableReader.h"

namespace wexholt {

class RecordsMet {
 public:
  // Forgets the records of the page before.
  void Clear() { origins_.reset(); }
  // True the first time the record at origin is met on this page (false for an origin outside it).
  bool First(size_t origin) {
    if (origin >= kPageSize || origins_.test(origin)) return false;
    origins_.set(origin);
    return true;
  }

 private:
  std::bitset<kPageSize> origins_;
};

}  // namespace wexholt
