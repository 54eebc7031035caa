/*
 * Defines ScreenshotBench as an empty function: a call returns at once.
 */
#include "sections.h"
void ScreenshotBench() {}
