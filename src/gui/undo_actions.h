#pragma once

class QAction;
class QObject;
class QUndoStack;

namespace orvessa {

// Undo and Redo over the steps of the user's changes, named after the step they act on ("Undo
// Enable Iron") and enabled only while there is one. Undo takes Ctrl+Z; Redo Ctrl+Shift+Z and
// Ctrl+Y.
QAction* MakeUndoAction(QUndoStack& stack, QObject* parent);
QAction* MakeRedoAction(QUndoStack& stack, QObject* parent);

}  // namespace orvessa
