// Preloaded into the address-sanitizer test runs. SDL unloads the GL driver
// and libdbus when the window closes, before the leak check at exit: what
// those libraries still hold then looks leaked, from "<unknown module>",
// which no suppression can name. Never unloading keeps them mapped, so
// their memory stays reachable and a real leak in them names its library.
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
