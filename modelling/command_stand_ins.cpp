#include "modelling/command_stand_ins.h"

#include "core/debug_log.h"

void shrinkRadialTug() {
  logCommandNotAvailable("shrinkRadialTug");
}

void growRadialTug() {
  logCommandNotAvailable("growRadialTug");
}
