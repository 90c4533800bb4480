#pragma once

// Sort keys of the list-box order (util/Collation.h): the same ja_JP, case-insensitive collator,
// turned into keys once per text so that sorting many texts compares bytes instead of running
// the collator for every comparison. Comparing two keys gives the sign compareListBoxLoose
// gives for their texts.

#include <QCollatorSortKey>
#include <QString>

namespace util {

QCollatorSortKey listBoxSortKey(const QString& text);

}  // namespace util
