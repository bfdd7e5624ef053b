#pragma once
// The core's whole API: the graph model, the live graph, the texture processor, slot images,
// errors and values. Code outside the core includes this header alone.
//
//   auto threshold = std::make_shared<const std::uint64_t>(1'000'000'000);
//   auto processor = tavrel_core::TextureProcessor::create(threshold);
//   auto graph = tavrel_core::LiveGraph::make_shared(processor->add_buffer_queue());
//   graph->write()->auto_update = true;
//   tavrel_core::NodeId value, output;
//   {
//     auto live = graph->write();
//     value = live->add_node(tavrel_core::Node(tavrel_core::NodeType::Value{0.5f}));
//     output = live->add_node(tavrel_core::Node(tavrel_core::NodeType::OutputGray{"out"}));
//     live->connect(value, output, tavrel_core::SlotId{0}, tavrel_core::SlotId{0}).value();
//   }
//   processor->add_graph(graph).value();
//   {
//     auto clean = tavrel_core::LiveGraph::await_clean_read(graph, value);  // the read lock, held
//     auto rgba = (*clean)->buffer_rgba(value, tavrel_core::SlotId{0});    // 8-bit RGBA bytes
//   }
//   processor->stop();                                                     // joins its threads

#include "tavrel_core/error.hpp"
#include "tavrel_core/live_graph.hpp"
#include "tavrel_core/node/node.hpp"
#include "tavrel_core/node/node_type.hpp"
#include "tavrel_core/node_graph.hpp"
#include "tavrel_core/node_id.hpp"
#include "tavrel_core/priority.hpp"
#include "tavrel_core/rw_lock.hpp"
#include "tavrel_core/slot.hpp"
#include "tavrel_core/slot_image.hpp"
#include "tavrel_core/text.hpp"
#include "tavrel_core/texture_processor.hpp"
#include "tavrel_core/transient_buffer.hpp"
#include "tavrel_core/values.hpp"
