#pragma once

#include "core/services/ReportServices.h"
#include "platform/data/Record.h"
#include "reports/ui/UpdateReport.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace tarvo {
class Context;
class ContextRegistry;
} // namespace tarvo

namespace tarvo::test {

// Opens the report definition form on a new context of the registry as the report list does: the
// definition in the context's Print buffer (none for an insert), under the request, with the
// session the context works on, and the issue the list was opened over. Null when the form did
// not open.
QPointer<reports::ui::UpdateReport> openReportForm(ContextRegistry &registry,
                                                   const std::function<data::Session *(Context &)> &sessionOf,
                                                   const std::optional<data::Record> &definition,
                                                   Request request, const data::Record &issue = {});

// Names the data folder of that PDF file the program's and puts the shipped definitions there;
// every definition of the type then exports to that file, quietly.
void exportTo(data::Session &session, core::ReportType type, const QString &pdf);

} // namespace tarvo::test
