// The page's bindings: the Workbench as the page's script sees it. Text crosses as Latin-1, one character a byte; the
// converted bytes and their marks as typed arrays, which the script copies before its next call.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "workbench.h"

namespace wordswap::page {
namespace {

using emscripten::val;

// Views into the workbench's memory, valid until its next conversion.
val outputBytes(const Workbench& bench) {
  const std::string& bytes = bench.output();
  return val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
}

val markSpans(const Workbench& bench) {
  const std::vector<std::uint32_t>& spans = bench.marks().spans;
  return val(emscripten::typed_memory_view(spans.size(), spans.data()));
}

std::string markReason(const Workbench& bench, int number) {
  const std::vector<std::string>& reasons = bench.marks().reasons;
  return number >= 1 && static_cast<std::size_t>(number) <= reasons.size() ? reasons[number - 1] : "";
}

val tableFileBytes(const Workbench& bench) {
  const std::string bytes = bench.tableFile();
  val array = val::global("Uint8Array").new_(bytes.size());
  array.call<void>("set", val(emscripten::typed_memory_view(bytes.size(),
                                                           reinterpret_cast<const unsigned char*>(bytes.data()))));
  return array;
}

}  // namespace

EMSCRIPTEN_BINDINGS(wordswap_page) {
  emscripten::value_object<Finding>("Finding")
      .field("entry", &Finding::entry)
      .field("other", &Finding::other)
      .field("message", &Finding::message);
  emscripten::value_object<ConversionSummary>("ConversionSummary")
      .field("refusal", &ConversionSummary::refusal)
      .field("countLine", &ConversionSummary::countLine);
  emscripten::register_vector<Finding>("FindingList");
  emscripten::register_vector<std::string>("StringList");
  emscripten::class_<Workbench>("Workbench")
      .constructor<>()
      .function("useTable", &Workbench::useTable)
      .function("english", &Workbench::english)
      .function("foreign", &Workbench::foreign)
      .function("setEntry", &Workbench::setEntry)
      .function("tableProblem", &Workbench::tableProblem)
      .function("findings", &Workbench::findings)
      .function("reversedFindings", &Workbench::reversedFindings)
      .function("tableFile", &tableFileBytes)
      .function("tableText", &Workbench::tableText)
      .function("convert", &Workbench::convert)
      .function("output", &outputBytes)
      .function("marks", &markSpans)
      .function("reason", &markReason);
}

}  // namespace wordswap::page
