// A folder only its owner can enter (the private temporary folder). Plain
// C++, no Qt.
#pragma once

// When create, makes path a folder of mode 0700 (its parent must exist; one
// that is there already is fine). Then true only when path itself, not
// through a link, is a folder the effective user owns, with its mode set to
// 0700 when it was another; false for a link or another user's folder.
bool zwPrivateFolder(const char *path, bool create);
