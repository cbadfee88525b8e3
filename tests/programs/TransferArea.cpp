// A test program that tells whether it started with its own disk transfer area (its prefix at
// 80h): it ends with status 1 if so, 2 if not, after setting an area of its own, which its
// parent must not find set once it has ended.
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Process.h"

DOS_PROGRAM_ENTRY {
    const dos::FarPtr area = dos::transferArea();
    const bool own = area.offset == 0x80 && area.segment == dos::currentPsp();
    dos::setTransferArea(dos::farMalloc(43));
    dos::exitProgram(own ? 1 : 2);
}
