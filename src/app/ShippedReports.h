#pragma once

namespace tarvo {
class Context;
}

namespace tarvo::app {

// Gives the data folder the shipped report layouts and definitions it lacks, so that a new folder
// prints every report type at once. A folder that cannot be written keeps what it has; the report
// list then says what is missing when it prints.
void addShippedReports(Context &first);

} // namespace tarvo::app
