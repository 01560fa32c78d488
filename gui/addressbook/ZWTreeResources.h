// The address-book tree's and search box's compiled-in pictures
// (":/Resources/...", tree.qrc, drawn by tools/draw_tree_pictures.py).
//
// The layer is a static library, so its resources are registered by code
// the program links: the tree, its delegate and the search box call this
// before they load a picture (it also registers the kit's, for u6.png).
// Idempotent.
#pragma once

void initTreeResources();
