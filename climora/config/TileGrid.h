#pragma once

// Rows and tiles of the room page's dialogs lie three to a line, 10 pixels
// apart and 5 from the top-left corner; the list they are on grows to hold
// every line.

#include <QWidget>

#include <vector>

template <class Tile>
void LayOutTiles(QWidget* list, const std::vector<Tile*>& tiles)
{
    constexpr int kPerLine = 3;
    constexpr int kGap = 10;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        Tile* tile = tiles[i];
        const int column = static_cast<int>(i % kPerLine);
        const int line = static_cast<int>(i / kPerLine);
        tile->move(5 + column * (tile->width() + kGap), 5 + line * (tile->height() + kGap));
    }
    if (tiles.empty())
        return;
    const int lines = static_cast<int>((tiles.size() - 1) / kPerLine + 1);
    const int height = tiles.back()->height();
    list->setFixedHeight(lines * height + lines * kGap);
}
