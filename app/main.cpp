// The POSIX entry point: the program takes no command line.
#include "app/program.h"
#include "platform/basic_types.h"

int main() {
  return pelmorand::RunProgram(platform::ProgramModule());
}
