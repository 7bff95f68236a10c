#pragma once

// A simulated decoder as the world file writes it (walls, blocks, captions),
// with every caption of its walls changed.

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace TestSupport {

// The decoder with `change` applied to each caption; *count (when given)
// gets how many there were.
inline QJsonObject WithEachCaption(QJsonObject decoder, const std::function<void(QJsonObject& caption)>& change,
                                   int* count = nullptr)
{
    QJsonArray walls = decoder.value("walls").toArray();
    for (int w = 0; w < walls.size(); ++w) {
        QJsonObject wall = walls[w].toObject();
        QJsonArray blocks = wall.value("blocks").toArray();
        for (int b = 0; b < blocks.size(); ++b) {
            QJsonObject block = blocks[b].toObject();
            QJsonArray captions = block.value("captions").toArray();
            for (int c = 0; c < captions.size(); ++c) {
                QJsonObject caption = captions[c].toObject();
                change(caption);
                captions[c] = caption;
                if (count)
                    ++*count;
            }
            block["captions"] = captions;
            blocks[b] = block;
        }
        wall["blocks"] = blocks;
        walls[w] = wall;
    }
    decoder["walls"] = walls;
    return decoder;
}

} // namespace TestSupport
