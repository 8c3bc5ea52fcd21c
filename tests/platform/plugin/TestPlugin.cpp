// A shared library the loader tests open by absolute path.
extern "C" int OmbrelTestExport(int x) { return x * 2; }
