#include "sections.h"
void ScreenshotBench() {}
void StartBench() {}
