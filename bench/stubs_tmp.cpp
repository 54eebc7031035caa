#include "sections.h"
void DrawingBench() {}
void ScreenshotBench() {}
void StartBench() {}
