import { Package, Pencil, Trash2 } from 'lucide-react';
import { EmptyState } from '@/reports/list/EmptyState';
import { formatKg } from '../services/movementsTab';
import type { InventoryMovementRecord } from '../services/inventoryTypes';
import { ScrollTable, TableCheckbox } from '@/ui/tables';

interface Props {
  filtered: InventoryMovementRecord[];
  pageRows: InventoryMovementRecord[];
  selected: Set<string>;
  deletingId: string | null;
  onToggleOne: (id: string) => void;
  onToggleAll: () => void;
  onEdit: (movement: InventoryMovementRecord) => void;
  onDelete: (movement: InventoryMovementRecord) => void;
}

/** The badge colour of an action; the tests are case-sensitive on purpose. */
export function actionTone(action: string): string {
  if (action.includes('Entrada')) return 'bg-semantic-success/15 text-semantic-success';
  if (action.includes('Salida')) return 'bg-semantic-danger/15 text-semantic-danger';
  if (action === 'Nacimiento') return 'bg-accent/15 text-accent';
  if (action === 'Muerte') return 'bg-semantic-danger/15 text-semantic-danger';
  return 'bg-content-muted/15 text-content-muted';
}

const cell = 'px-3 py-2 whitespace-nowrap';

export function MovementsTable(props: Props) {
  const { filtered, pageRows, selected, deletingId } = props;
  const allSelected = filtered.length > 0 && selected.size === filtered.length;
  return (
    <div>
      {/* The check box, the date and the movement stay in view while the row scrolls sideways. */}
      <ScrollTable fixed={3}>
        <table className="w-full min-w-[720px] text-left text-sm text-content">
          <thead className="border-b border-edge text-xs text-content-muted">
            <tr>
              <th className={cell}>
                <TableCheckbox
                  title="Seleccionar todos"
                  aria-label="Seleccionar todos"
                  checked={allSelected}
                  onChange={props.onToggleAll}
                />
              </th>
              {['Fecha', 'Acción', 'Cant.', 'Tipo', 'Peso', 'Lote', 'Propietario', 'Observación'].map((h) => (
                <th key={h} className={cell}>
                  {h}
                </th>
              ))}
              <th className={cell} />
            </tr>
          </thead>
          <tbody>
            {filtered.length === 0 ? (
              <tr>
                <td colSpan={10}>
                  <EmptyState
                    icon={Package}
                    title="Sin movimientos registrados"
                    description="Agrega entradas, salidas o nacimientos para llevar el control de tu hato"
                    accentColor="sky"
                  />
                </td>
              </tr>
            ) : (
              pageRows.map((m) => (
                <tr
                  key={m.id}
                  data-testid="movement-row"
                  className={`group border-b border-edge ${selected.has(m.id) ? 'bg-accent/10' : ''}`}
                >
                  <td className={cell}>
                    <TableCheckbox
                      aria-label={`Seleccionar movimiento del ${m.date}`}
                      checked={selected.has(m.id)}
                      onChange={() => props.onToggleOne(m.id)}
                    />
                  </td>
                  <td className={cell}>{m.date}</td>
                  <td className={cell}>
                    <span className={`rounded-md px-2 py-0.5 text-xs font-semibold ${actionTone(m.action)}`}>
                      {m.action || '—'}
                    </span>
                  </td>
                  <td className={`${cell} font-mono`}>{m.quantity}</td>
                  <td className={cell}>{m.animal_type || m.sex || '-'}</td>
                  <td className={cell}>
                    {m.weight ? <span className="text-semantic-success">{formatKg(m.weight)} kg</span> : '-'}
                  </td>
                  <td className={cell}>{m.lote}</td>
                  <td className={cell}>{m.owner}</td>
                  <td className="max-w-[220px] truncate px-3 py-2" title={m.observation}>
                    {m.observation}
                  </td>
                  <td className={`${cell} opacity-50 group-hover:opacity-100`}>
                    <button
                      type="button"
                      title="Editar"
                      aria-label="Editar movimiento"
                      className="rounded p-1 hover:bg-surface-hover"
                      onClick={() => props.onEdit(m)}
                    >
                      <Pencil size={14} />
                    </button>
                    <button
                      type="button"
                      title="Eliminar"
                      aria-label="Eliminar movimiento"
                      disabled={deletingId === m.id}
                      className="rounded p-1 text-semantic-danger hover:bg-surface-hover disabled:opacity-40"
                      onClick={() => props.onDelete(m)}
                    >
                      <Trash2 size={14} />
                    </button>
                  </td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      </ScrollTable>
    </div>
  );
}
