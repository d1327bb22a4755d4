import { Download, X } from 'lucide-react';
import { formatDateShort } from '@/platform/bridge/dates';
import { Modal } from '@/ui/dialogs';
import { entryDateToDisplay } from '../services/calendarRules';
import type { CalendarEntry } from '../services/calendarTypes';
import { DayEntries, type DayEntriesProps } from './DayEntries';

export interface DayDialogProps {
  /** yyyy-mm-dd, or null while closed. */
  day: string | null;
  entries: CalendarEntry[];
  onSave: DayEntriesProps['onSave'];
  onArchive: DayEntriesProps['onArchive'];
  onReportDay: (day: string) => void;
  onClose: () => void;
}

export function DayDialog({ day, entries, onSave, onArchive, onReportDay, onClose }: DayDialogProps) {
  return (
    <Modal isOpen={day !== null} onClose={onClose} size="xl" labelledBy="day-dialog-title">
      {day && (
        <div className="rounded-2xl border border-edge bg-surface-sidebar shadow-2xl">
          <div className="flex items-start justify-between gap-3 border-b border-edge p-4">
            <div>
              <h2 id="day-dialog-title" className="text-lg font-bold text-content">
                {formatDateShort(entryDateToDisplay(day))}
              </h2>
              <p className="text-xs text-content-dim">Notas · Eventos · Tareas</p>
            </div>
            <div className="flex gap-1">
              {entries.length > 0 && (
                <button
                  type="button"
                  title="Exportar informe de este día"
                  aria-label="Exportar este día"
                  onClick={() => onReportDay(day)}
                  className="rounded-lg p-2 text-content-dim hover:bg-surface-hover hover:text-content"
                >
                  <Download size={18} />
                </button>
              )}
              <button
                type="button"
                aria-label="Cerrar"
                onClick={onClose}
                className="rounded-lg p-2 text-content-dim hover:bg-surface-hover hover:text-content"
              >
                <X size={18} />
              </button>
            </div>
          </div>
          <div className="max-h-[70vh] overflow-y-auto p-4">
            <DayEntries key={day} day={day} entries={entries} onSave={onSave} onArchive={onArchive} />
          </div>
        </div>
      )}
    </Modal>
  );
}
