// The browser machine run by node instead of a page, headless: the same build of the machine and
// the same side modules, so that a script gives a trace to set beside the Linux machine's.
//   node morvel-node.js DRIVE SCRIPT [TRACE]
// DRIVE is a host folder (node's own file system), the script in the Linux machine's language
// without `shot` (the browser machine has no PNG writer: a shot ends the run as a file that
// cannot be written does).
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host/display/HeadlessDisplay.h"
#include "host/machine/Console.h"
#include "host/machine/Input.h"
#include "host/machine/Machine.h"
#include "host/machine/Script.h"
#include "host/web/Kernel.h"
#include "host/web/WebImages.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: node morvel-node.js DRIVE SCRIPT [TRACE]\n");
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    host::Script script;
    std::string problem;
    if (!file || !host::Script::parse(text.str(), argv[2], script, problem)) {
        std::fprintf(stderr, "morvel: %s\n", file ? problem.c_str() : "the script cannot be read");
        return 2;
    }
    host::MachineOptions options;
    options.driveRoot = argv[1];
    options.headless = true;
    options.terminal = false;
    options.endWhenInputOver = true;
    if (argc == 4) options.traceFile = argv[3];
    host::Machine machine(options, std::make_unique<host::HeadlessDisplay>());
    machine.input().setScript(std::move(script));
    const int status = machine.powerOff(host::web::runKernel());
    std::fputs(machine.console().screenText().c_str(), stdout);
    // What the page would hold after this run: the instances its starts needed, and the heap.
    std::fprintf(stderr, "morvel-node: %zu program instances loaded, %zu of them idle; %zu bytes of heap in use\n",
                 host::web::instancesLoaded(), host::web::instancesIdle(), size_t(mallinfo().uordblks));
    return status;
}
