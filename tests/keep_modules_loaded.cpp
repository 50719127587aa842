// Libraries the program opens at run time (the GL driver, the sound and MIDI back ends) are closed
// again when the window layer shuts down; the blocks their globals still point to then look leaked to
// LeakSanitizer, with no module left to name. In the test programs nothing is unloaded, so those
// globals stay roots of the leak scan and what scripts/lsan.supp names stays nameable.
extern "C" int dlclose(void*) {
  return 0;
}
