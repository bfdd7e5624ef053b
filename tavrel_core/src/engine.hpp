#pragma once
// The engine thread: every millisecond it stores finished results, retires graphs nobody
// else holds, collects the nodes to process, updates priorities and the process pack, and
// starts one worker thread per admitted node.

#include <memory>
#include <string>
#include <vector>

#include "channel.hpp"
#include "tavrel_core/error.hpp"
#include "tavrel_core/live_graph.hpp"
#include "tavrel_core/node/node.hpp"
#include "tavrel_core/node_graph.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::texture_processor {
class TextureProcessor;
}

namespace tavrel_core::engine {

// What a worker sends back: the node's outputs or its error.
struct ProcessResult {
  Result<std::vector<SharedSlotData>> result;
  SharedLiveGraph live_graph;
  NodeId node_id;
  // The kind's display text, for the report of an error.
  std::string node_type;
  // The node failed on an input whose samples are lost, or its outputs pass such an input
  // on: nothing is stored and what made the lost samples is computed again.
  bool inputs_lost = false;
  // What the node's kind had to say about its outputs; kept with them when they are stored.
  std::vector<std::string> warnings;
};

using ResultSender = channel::Channel<ProcessResult>::Sender;

// Everything a worker reads, owned by the worker.
struct WorkerInput {
  Node node;
  std::vector<Edge> edges;
  std::vector<SharedSlotData> inputs;
  std::vector<SharedSlotData> node_datas;
  std::vector<SharedSlotData> input_datas;
  std::shared_ptr<texture_processor::TextureProcessor> processor;
  SharedLiveGraph live_graph;
};

// The engine thread's body.
void process_loop(std::shared_ptr<texture_processor::TextureProcessor> processor);
// A worker thread's body: processes the node and sends the outcome.
void node_worker(WorkerInput input, ResultSender sender);

}  // namespace tavrel_core::engine
