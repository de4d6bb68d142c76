#pragma once

#include <QString>

class QWidget;

namespace tarvo::data {
class Record;
}

namespace tarvo::core::ui {

// The settings may give every Insert, Change and Delete button of a list a caption of their own
// (PAR:OverrideInsert with PAR:InsertText, and so on). Applied after the window is translated, so
// the settings' text stays as written; an override without a text leaves the button's own.
void applyRecordButtonCaptions(QWidget *window, const data::Record &settings);

// The caption the settings give the buttons of "Insert", "Change" or "Delete"; empty when they
// keep their own.
QString recordButtonCaption(const data::Record &settings, const QString &kind);

} // namespace tarvo::core::ui
