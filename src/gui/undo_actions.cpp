/*
 * Builds the Undo and Redo actions from a QUndoStack, which keeps their text and enabled state in
 * step with the stack, owned by `parent`, and adds their keyboard shortcuts.
 */
#include "gui/undo_actions.h"

#include <QAction>
#include <QKeySequence>
#include <QUndoStack>

namespace orvessa {

QAction* MakeUndoAction(QUndoStack& stack, QObject* parent)
{
    QAction* undo = stack.createUndoAction(parent, QStringLiteral("&Undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    return undo;
}

QAction* MakeRedoAction(QUndoStack& stack, QObject* parent)
{
    QAction* redo = stack.createRedoAction(parent, QStringLiteral("&Redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    return redo;
}

}  // namespace orvessa
