#pragma once
// The catalog messages the Notepad and Cyfral pages use, by name.

namespace NotepadMessages {
constexpr int DeleteNote = 135; // "Вы действительно хотите удалить запись?"
constexpr int CyfralListTitle = 159; // "Справочник цифралов", the title of the printed reference
} // namespace NotepadMessages
