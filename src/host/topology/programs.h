// The topology programs, each the body of a command program. zorlib/topology/ starts them. Nothing
// is snapped; only the polygon build splits arcs where they meet at a vertex, as cleaning.h tells.
// A failure leaves the coverage unchanged.
#pragma once

namespace zor::topology {

/// Arguments: 1, coverage, blank, temporary coverage. Writes the coverage with its polygons built
/// into the temporary one.
void topomake();

/// Arguments: coverage, `NodeAction`, and two texts unless the action is `build`. Gives arc ends
/// that coincide one node number.
void nodefix();

/// Arguments: coverage, `LineAction`. Numbers the nodes, and creates or refreshes the AAT.
void joinfix();

/// Arguments: coverage, 2. Creates or refreshes the PAT of the points, and writes their PRF.
void pntmake();

/// Arguments: coverage, subclass. Creates or refreshes the attribute table of the annotation.
void tabmake();

/// Arguments: relates, coverage, temporary coverage, 1. Fails unless the regions will still hold.
void regioncheck();

}  // namespace zor::topology
