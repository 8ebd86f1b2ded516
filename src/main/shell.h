// The game program's entry point: options, start-up, the outer and inner loops, shut-down.
#pragma once

int RunJadeway(int argc, char** argv);
