#pragma once

// Small valid pictures made from scratch: an 8 x 8 GIF (four-colour palette), PNG (RGB) and
// baseline JPEG (grey, one block). `seed` varies the colours (and a comment in the JPEG), so
// different images have different bytes.

#include <QByteArray>

namespace gendata {

QByteArray tinyGif(quint32 seed);
QByteArray tinyPng(quint32 seed);
QByteArray tinyJpeg(quint32 seed);

} // namespace gendata
