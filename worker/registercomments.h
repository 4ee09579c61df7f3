#ifndef WORKER_REGISTERCOMMENTS_H
#define WORKER_REGISTERCOMMENTS_H

#include <QMap>
#include <QString>

class mapshow;

// Between two field texts of one register: the rest goes on a continuation line of the file.
extern const char *const CommentSeparator;

// The comment text of every register 0 to regCount - 1 of `map`, made from the bound controls
// of map->fieldsByName(), their caption labels ("<field>LabelG") and expression read-outs
// ("<field>_<map>_Expression") among the control's siblings. With changesOnly, fields whose
// GUI bits equal their chip bits add nothing.
//
// GUI thread only: it reads widgets.
QMap<int, QString> commentsOfRegisters(mapshow *map, bool changesOnly);

#endif
