#pragma once

// How long the pre-plan back end waits for a decoder, and how much of what a
// decoder reports its collection and configuration records have room for.

namespace Panolink {

namespace PrePlanWait {     // ms
const int kList = 20000;    // the collection list, a plan-tour attachment, the current-touring query
const int kDetails = 60000; // collections with their layouts, the tour state query
const int kConfig = 60000;  // "MonitorWallCollectionMap"
const int kSave = 10000;    // save, delete, control id
const int kCall = 5000;     // load, replace, rename, the current plan, tour list and switch
} // namespace PrePlanWait

namespace PrePlanRoom {
const int kCollections = 30;    // collections of one list
const int kBlocks = 80;         // blocks of a collection's layout
const int kOutputs = 80;        // outputs of a block
const int kScreenEntries = 32;  // screen entries of a collection
const int kWindows = 128;       // windows of a screen entry
const int kCaptions = 20;       // captions of a screen entry
const int kMapWalls = 16;       // wall entries of the combined-plan map (wall ids 0..15)
const int kCombinedItems = 32;  // combined plans of one wall entry
const int kCombinedText = 31;   // bytes of each text of a combined plan
const int kTourNames = 64;      // collections of a tour
const int kTourNamesShown = 30; // tour names a tour read answers
const int kTextBytes = 1048576; // a configuration text
const int kCtrlIdRoom = 8;      // bytes of a control id with its NUL
const int kNameRoom = 128;      // bytes of a collection name with its NUL
} // namespace PrePlanRoom

} // namespace Panolink
