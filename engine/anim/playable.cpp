/*
 * Creates the nodes of a playable graph and hands out handles to them.
 */
#include "engine/anim/playable.h"

namespace engine {

PlayableGraph::PlayableGraph(PlayableDirector* resolver)
    : resolver_(resolver), root_(std::make_unique<playable_detail::Node>()) {
  root_->graph = this;
}

PlayableGraph::~PlayableGraph() = default;

Playable PlayableGraph::Create(std::unique_ptr<PlayableBehaviour> behaviour) {
  auto node = std::make_unique<playable_detail::Node>();
  node->graph = this;
  node->behaviour = std::move(behaviour);
  nodes_.push_back(std::move(node));
  // The handle points at the node itself, not into the vector, so it survives later growth of
  // nodes_.
  Playable p(nodes_.back().get());
  if (PlayableBehaviour* b = p.GetBehaviour()) b->OnPlayableCreate(p);
  return p;
}

}  // namespace engine
