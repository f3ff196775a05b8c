#pragma once

// What the shared templates ask of a rule set's state. Both Classic and One
// City states satisfy these; a template that needs less asks for less.

#include <concepts>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

#include "corecommon/soldier_moves.h"
#include "coreutils/orders.h"
#include "coreutils/result.h"
#include "utils/vecf.h"

namespace zarvok::corecommon {

// A node as the shared rules see it: its owner (-1 neutral), its standing
// soldiers and those being made, its place and its neighbour lists (views into
// the shared map), and Reset to make it neutral.
template <class NodeT>
concept RuleNode = requires(NodeT node, const NodeT& cnode) {
    { node.Owner } -> std::convertible_to<int>;
    { node.Soldiers } -> std::convertible_to<int>;
    { node.MakingSoldiers } -> std::convertible_to<int>;
    { cnode.Pos } -> std::convertible_to<utils::VecF>;
    { cnode.Neighbours } -> std::convertible_to<std::span<const int>>;
    { cnode.Neighbourhood } -> std::convertible_to<std::span<const int>>;
    node.Reset();
};

// A seat as the shared rules see it.
template <class PlayerT>
concept RulePlayer = requires(const PlayerT& p) {
    { p.Playing } -> std::convertible_to<bool>;
    { p.Dead } -> std::convertible_to<bool>;
    { p.DeathInfo } -> std::convertible_to<coreutils::DeathInfo>;
};

// Nodes and players, indexed by id: enough for the walks, counts and
// set-up helpers.
template <class StateT>
concept NodesAndPlayers = requires(const StateT& s) {
    requires RuleNode<std::remove_cvref_t<decltype(s.Nodes[std::size_t{0}])>>;
    requires RulePlayer<std::remove_cvref_t<decltype(s.Players[std::size_t{0}])>>;
    { s.Nodes.size() } -> std::convertible_to<std::size_t>;
    { s.Players.size() } -> std::convertible_to<std::size_t>;
};

// Nodes and players on a fixed map: adjacency, distances in edges, the
// start-distance table, who plays and who is alive.
template <class StateT>
concept MapState = NodesAndPlayers<StateT> && requires(const StateT& s, int nid) {
    { s.Matrix() } -> std::same_as<const std::vector<std::vector<bool>>&>;
    { s.DistanceMatrix() } -> std::same_as<const std::vector<std::vector<int>>&>;
    { s.MinimalDistanceBetweenNodes() } -> std::same_as<const std::vector<int>&>;
    { s.Playing() } -> std::same_as<std::vector<int>>;
    { s.AlivePlayers() } -> std::same_as<std::vector<int>>;
    { s.NodesTooClose(nid, nid) } -> std::same_as<bool>;
};

// A rule set's state as the boards' helpers and the computer players use it:
// a map state with the order checks and the movement driven by a list.
template <class StateT>
concept RuleState = MapState<StateT> &&
                    requires(const StateT& s, int pid, const std::vector<int>& nids, const coreutils::Moves& moves,
                             const SoldierMoves& list) {
                        { s.CheckNegotationInput(pid, nids) } -> std::same_as<bool>;
                        { s.CheckMoveInput(pid, moves) } -> std::same_as<bool>;
                        { s.MoveList(list) } -> std::same_as<StateT>;
                    };

}  // namespace zarvok::corecommon
