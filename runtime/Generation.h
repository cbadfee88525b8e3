#pragma once
// The library generation a program is built with. The current library (3.11) has every
// wrapper and calls the driver directly; the information applet's library reaches the driver
// through the kernel and has no click queries; the 3.09 library also lacks registrySet and
// leaves the cursor on a text's zero byte.
#define MORVEL_LIBRARY_CURRENT 3
#define MORVEL_LIBRARY_INFO 2
#define MORVEL_LIBRARY_309 1

#ifndef MORVEL_LIBRARY
#define MORVEL_LIBRARY MORVEL_LIBRARY_CURRENT
#endif
