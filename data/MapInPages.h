#pragma once

namespace vexaplot {

// Maps in the memory pages of [begin, end) for writing with one call. Written one by one, every
// 4 KiB page of fresh memory costs a fault of its own, the larger part of the time of filling a
// column or a point list of millions of elements. The 2 MiB-aligned part of the range is asked
// for as huge pages: where the system is virtualised, every fresh page also costs a fault in the
// host, and 512 times fewer pages cost that many fewer faults (a 10-million-row load takes about
// a third of the time). Best effort: where the kernel declines, the pages come in as they are
// written. Only whole pages inside the range are touched.
void MapInPages(const void* begin, const void* end) noexcept;

// Asks for the 2 MiB-aligned part of [begin, end) to come in as huge pages when it is written or
// mapped in (as MapInPages does for its own range), without mapping anything in now. For memory
// that is mapped in piece by piece, in pieces smaller than a huge page. Best effort.
void AskForHugePages(const void* begin, const void* end) noexcept;

}  // namespace vexaplot
