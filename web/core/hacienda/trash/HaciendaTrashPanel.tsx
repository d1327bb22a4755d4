import { useCallback, useEffect, useState } from 'react';
import { Loader2, RotateCcw, Trash2 } from 'lucide-react';
import { useHacienda } from '../useHacienda';
import type { HaciendaTrashItem } from '../haciendaTypes';
import { HaciendaPurgeDialog } from './HaciendaPurgeDialog';
import { failureText } from '@/ui/notices/failureText';
import { daysRemainingBadge, formatCount, formatDeletedAt } from './trashRules';

type CardAction = { id: string; kind: 'restore' | 'purge' } | null;

/** The farms in the trash, each with its days left, a restore and a purge. */
export function HaciendaTrashPanel({ onChange }: { onChange?: () => void }) {
  const { listHaciendaTrash, restoreHaciendaCascade, purgeHaciendaCascade } = useHacienda();
  const [items, setItems] = useState<HaciendaTrashItem[]>([]);
  const [loading, setLoading] = useState(true);
  const [loaded, setLoaded] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState<CardAction>(null);
  const [purging, setPurging] = useState<HaciendaTrashItem | null>(null);

  const load = useCallback(async () => {
    setLoading(true);
    try {
      setItems(await listHaciendaTrash());
      setError(null);
      setLoaded(true);
    } catch (e) {
      setError(failureText(e, 'Error al cargar la papelera'));
    } finally {
      setLoading(false);
    }
  }, [listHaciendaTrash]);

  useEffect(() => {
    void load();
  }, [load]);

  const restore = async (item: HaciendaTrashItem) => {
    setBusy({ id: item.hacienda_id, kind: 'restore' });
    try {
      const result = await restoreHaciendaCascade(item.hacienda_id);
      if (result.success === false) {
        setError(failureText(result.message, 'Error al restaurar'));
      } else {
        await load();
        onChange?.();
      }
    } catch (e) {
      setError(failureText(e, 'Error al restaurar'));
    } finally {
      setBusy(null);
    }
  };

  const purge = async (item: HaciendaTrashItem) => {
    setBusy({ id: item.hacienda_id, kind: 'purge' });
    try {
      await purgeHaciendaCascade(item.hacienda_id);
      setPurging(null);
      await load();
      onChange?.();
    } catch (e) {
      // The dialog stays open so that the user can try again or cancel.
      setError(failureText(e, 'Error al purgar'));
    } finally {
      setBusy(null);
    }
  };

  return (
    <div className="space-y-3">
      {error && items.length > 0 && (
        <p role="alert" className="text-sm text-semantic-danger">
          {error}
        </p>
      )}
      {items.length === 0 &&
        (error ? (
          <p role="alert" className="text-sm text-semantic-danger">
            {error}
          </p>
        ) : loading ? (
          <p className="text-sm text-content-dim">Cargando papelera...</p>
        ) : loaded ? (
          <p className="text-sm text-content-dim">La papelera está vacía.</p>
        ) : null)}
      {items.map((item) => {
        const badge = daysRemainingBadge(item.days_remaining);
        const cardBusy = busy?.id === item.hacienda_id;
        return (
          <div
            key={item.hacienda_id}
            className="flex flex-wrap items-center gap-3 rounded-lg border border-edge bg-surface-card p-3"
            data-testid="trash-card"
          >
            <div className="min-w-0 flex-1">
              <p className="break-words font-semibold text-content">{item.nombre}</p>
              <p className="text-xs text-content-dim">Eliminada el {formatDeletedAt(item.deleted_at)}</p>
              <p className="text-xs text-content-dim">{formatCount(item.row_count)} filas principales</p>
            </div>
            <span
              className={`rounded-full px-2 py-0.5 text-xs font-semibold ${
                badge.tone === 'danger'
                  ? 'bg-semantic-danger/15 text-semantic-danger'
                  : 'bg-semantic-warning/15 text-semantic-warning'
              }`}
            >
              {badge.text}
            </span>
            <div className="flex gap-2">
              <button
                type="button"
                className="btn btn-ghost flex items-center gap-1"
                disabled={busy !== null}
                onClick={() => void restore(item)}
              >
                {cardBusy && busy?.kind === 'restore' ? (
                  <Loader2 size={14} className="animate-spin" aria-hidden="true" />
                ) : (
                  <RotateCcw size={14} aria-hidden="true" />
                )}
                Restaurar
              </button>
              <button
                type="button"
                className="btn btn-danger flex items-center gap-1"
                disabled={busy !== null}
                onClick={() => setPurging(item)}
              >
                <Trash2 size={14} aria-hidden="true" /> Borrar ya
              </button>
            </div>
          </div>
        );
      })}
      {purging && (
        <HaciendaPurgeDialog
          item={purging}
          busy={busy?.id === purging.hacienda_id}
          onConfirm={() => void purge(purging)}
          onCancel={() => setPurging(null)}
        />
      )}
    </div>
  );
}
