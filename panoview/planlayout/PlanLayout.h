#pragma once

// The wall as a plan stores it, and a plan's preview: capture of what the
// TV-wall page shows, the painting of a plan's blocks, windows and markers
// into a tile, the tile's highlight frame, and the positive-number check of
// control ids and intervals. GUI thread.

#include <services/tvwall/PrePlanRecords.h>

#include <QColor>
#include <QString>

class QPainter;

// Fills the plan's layout (wall id, name, blocks), scenes and caption flag
// from the wall shown on the page, asking no device: hasBackground is left
// false (PlanBackgroundCheck asks the decoder off the GUI thread). False,
// with the record untouched, when there is no page.
bool getTVWallLayoutInfo(Panolink::PrePlanInfo_t& info);

// The wall of that device as the page shows it now, as a plan records it, when
// the page shows that wall; otherwise the plan given (what was taken before).
Panolink::PrePlanInfo_t WallAsItLeaves(long deviceId, int wallId, const Panolink::PrePlanInfo_t& otherwise);

// Paints the plan into (0, 0, width, height) of the painter's device: the
// blocks on the wall's grid, their windows (when drawWindows) in stacking
// order, and the background and caption markers.
void paintPrePlanLayout(QPainter* painter, const Panolink::PrePlanInfo_t& plan, int width, int height, bool drawWindows,
                        bool background, bool led);

// A white area framed by a glow of the colour that fades outwards.
void drawShadowRect(QPainter* painter, int marginX, int marginY, int width, int height, QColor color);

// Digits only, at least one of them not 0 ("007" passes, "0" and "" fail).
bool isValidCtrID(const QString& text);
