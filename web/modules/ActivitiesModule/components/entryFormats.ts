import { Clock, FileText, ListTodo, SquareCheckBig, type LucideIcon } from 'lucide-react';
import type { EntryFormat } from '../services/calendarTypes';

export interface EntryFormatInfo {
  value: EntryFormat;
  label: string;
  icon: LucideIcon;
  hint: string;
}

export const ENTRY_FORMATS: readonly EntryFormatInfo[] = [
  { value: 'note', label: 'Nota', icon: FileText, hint: 'Texto libre estilo post-it' },
  { value: 'task', label: 'Tarea', icon: SquareCheckBig, hint: 'Lista con checkboxes' },
  { value: 'todo', label: 'To-do', icon: ListTodo, hint: 'Lista de pendientes simple' },
  { value: 'event', label: 'Evento', icon: Clock, hint: 'Algo con hora específica' },
];
