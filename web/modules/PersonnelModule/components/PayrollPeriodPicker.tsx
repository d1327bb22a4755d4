import { useState } from 'react';
import { Modal } from '@/ui/dialogs';
import { useTheme } from '@/ui/theme';
import { farmToday } from '@/platform/bridge/dates';
import { longDay, orderedRange, periodRange } from '../services/payrollCalculations';
import { BUTTON_PRIMARY, BUTTON_SECONDARY, INPUT_CLASS } from './personnelFormat';

interface Props {
  period: string;
  onConfirm: (period: string) => void;
  onClose: () => void;
}

export function PayrollPeriodPicker({ period, onConfirm, onClose }: Props) {
  const { theme } = useTheme();
  const range = periodRange(period);
  const [start, setStart] = useState(range?.[0] ?? farmToday());
  const [end, setEnd] = useState(range?.[1] ?? farmToday());
  const scheme = { colorScheme: theme === 'notion' ? 'light' : 'dark' } as const;

  return (
    <Modal isOpen onClose={onClose} size="sm" labelledBy="period-title">
      <div className="glass-card-static space-y-4 p-6 text-content">
        <div>
          <h3 id="period-title" className="text-lg font-bold">
            Periodo de Nómina
          </h3>
          <p className="text-sm text-content-dim">Selecciona fecha de inicio y fin</p>
        </div>
        <label className="block text-sm text-content-dim">
          Inicio del periodo
          <input
            type="date"
            className={INPUT_CLASS}
            style={scheme}
            value={start}
            onChange={(e) => setStart(e.target.value)}
          />
          {start && <span className="text-xs">{longDay(start)}</span>}
        </label>
        <div className="text-center text-content-muted">↓</div>
        <label className="block text-sm text-content-dim">
          Fin del periodo
          <input
            type="date"
            className={INPUT_CLASS}
            style={scheme}
            min={start || undefined}
            value={end}
            onChange={(e) => setEnd(e.target.value)}
          />
          {end && <span className="text-xs">{longDay(end)}</span>}
        </label>
        {start && end && start > end && (
          <p className="text-xs text-semantic-warning">
            ⚠ La fecha de inicio es posterior a la de fin — se ajustarán automáticamente.
          </p>
        )}
        <div className="flex justify-end gap-2">
          <button type="button" className={BUTTON_SECONDARY} onClick={onClose}>
            Cancelar
          </button>
          <button
            type="button"
            className={BUTTON_PRIMARY}
            disabled={!start || !end}
            onClick={() => {
              onConfirm(orderedRange(start, end));
              onClose();
            }}
          >
            Confirmar
          </button>
        </div>
      </div>
    </Modal>
  );
}
