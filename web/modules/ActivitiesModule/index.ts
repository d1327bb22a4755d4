// The animal record keeps an animal's notes with the calendar's editor, cards and service.
export { EntryEditor, type EntryEditorProps } from './components/EntryEditor';
export { EntryCard, type EntryCardProps } from './components/EntryCard';
export { FormatPicker } from './components/FormatPicker';
export { ColorPicker } from './components/ColorPicker';
export {
  loadEntriesForEntity,
  saveCalendarEntry,
  archiveCalendarEntry,
  restoreCalendarEntry,
} from './services/calendarService';
export { newEntryDefaults, noteTilt, toEntryDate, formatDuration } from './services/calendarRules';
export type {
  CalendarEntry,
  ActivityTask,
  Activity,
  EntryFormat,
  EntryColor,
} from './services/calendarTypes';
