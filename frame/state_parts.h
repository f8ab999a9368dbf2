#pragma once
// The parts of the program state, declared for the headers that name them
// only by reference; the definitions are in the part's own header.

namespace frame {

struct ColourScheme;
struct Terminal;
struct DeviceAccess;
struct Machine;
struct FormHeader;
struct PageView;
struct FieldValues;
struct CurrentForm;
enum class InsertMode;
struct LineEditorState;
struct DialogState;
struct ProgramState;
class FileAccess;

}  // namespace frame
