#pragma once
// What a node kind's `process` is handed, and what it needs of the processor it runs on.

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/node/node.hpp"
#include "tavrel_core/node_graph.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::transient_buffer {
class SamplePool;
}

namespace tavrel_core::node::node_type {

// The processor's owner fills it in: its shared shutdown flag, how a `Graph` node runs
// its nested graph on it (given the node's re-labelled inputs, the nested graph and the
// node's id), and where a kind's warnings go.
struct Processor {
  using ProcessGraph = std::function<Result<Outputs>(Outputs, const NodeGraph&, NodeId)>;
  using Warn = std::function<void(std::string)>;

  std::shared_ptr<std::atomic<bool>> shutdown = std::make_shared<std::atomic<bool>>(false);
  // Unset, a `Graph` node fails with `NodeProcessing`.
  ProcessGraph process_graph;
  // Where outputs take their samples from; unset, each output is a new buffer.
  std::shared_ptr<transient_buffer::SamplePool> sample_pool;
  // Told of a result that is not what was asked for (the placeholder for an image that
  // cannot be read); unset, nothing is told.
  Warn warn;
};

struct ProcessContext {
  // The node computed: its id, its kind and its cancel flag.
  const Node& node;
  // Its inputs, re-labelled onto its input slots in ascending slot order.
  std::span<const SharedSlotData> inputs;
  // The live graph's embedded data, which `NodeData` nodes name by id.
  std::span<const SharedSlotData> node_datas;
  // The images a nested graph was handed, labelled with the id of the input node each is for.
  std::span<const SharedSlotData> input_datas;
  const Processor& processor;

  NodeId node_id() const { return node.node_id; }
  // The input on the node's input slot named `name`, or null. A name the kind does not
  // declare is a broken invariant.
  SharedSlotData input(const std::string& name) const;
  // Whether the node's cancel flag or the processor's shutdown is set: a long computation
  // asks this as it goes and ends early with `Canceled`.
  bool stopped() const { return node.canceled() || processor.shutdown->load(); }
  // `count` samples for an output the kernel writes whole: their values are unspecified.
  Samples output_samples(std::size_t count) const;
  // `count` samples of `value`, from the same place.
  Samples filled_samples(std::size_t count, float value) const;
};

}  // namespace tavrel_core::node::node_type
