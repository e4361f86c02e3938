// The console layer's transfer size.
#pragma once

#include <cstddef>

namespace console_io {

// One read asks standard input for at most 256 bytes, and one write hands
// standard output at most 256. A line of any length is assembled from as
// many reads as it takes, and a record of any length goes out in as many
// writes, whose concatenation is the record; bytes of later lines wait in the
// reader's chunk. So the size decides how many reads a line takes and how
// many writes a record takes, never what is read or written: a line typed at
// a console is a read of its own, every value the programs ask for fits one
// read, and every record they write, 65 bytes at the most with its line end,
// goes out in one write.
inline constexpr std::size_t transfer_capacity = 256;

}  // namespace console_io
