// jadeway: the game program.
#include "main/shell.h"

int main(int argc, char** argv) {
  return RunJadeway(argc, argv);
}
