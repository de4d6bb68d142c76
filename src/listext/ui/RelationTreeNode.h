#pragma once

#include "listext/ui/RelationTree.h"

#include <memory>
#include <utility>
#include <vector>

namespace tarvo::listext::ui {

// A row of the tree as the model holds it, and a section as the tree set it up: shared by the
// parts of the model (set-up and Qt's model interface, loading, the rows' questions).
struct RelationTree::Node {
    Node *parent = nullptr;
    int section = 0;
    bool header = false;
    TreeRecord record;
    std::vector<std::unique_ptr<Node>> children;
    bool childrenLoaded = false;
    bool hasChildren = false;
    bool expanded = false;
    bool fetching = false;
    TreeRowFormat format;
};

struct RelationTree::SectionEntry {
    int id = 0;
    std::shared_ptr<RelationTreeSection> section;
    bool isChild = false;
    int parent = 0;
    int header = 0; // the section's header section
    int headed = 0; // for a header: the section it heads
    bool recursive = false;
    std::vector<std::pair<int, int>> children; // (place, child), by place
};

} // namespace tarvo::listext::ui
