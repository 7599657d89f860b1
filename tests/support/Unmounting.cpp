/*
 * Unmounts, at the end of its life, the recorded mount point.
 */
#include "Unmounting.h"

#include "TempFolder.h"

Unmounting::~Unmounting()
{
	if (!at.empty())
		RunAndCapture("umount " + ShellQuoted(at) + " 2>&1");
}
