import { useState, type FormEvent } from 'react';
import { Plus, Settings, Trash2 } from 'lucide-react';
import { farmToday } from '@/platform/bridge/dates';
import { CEBA_ANIMAL_TYPES, categoryForType } from '../services/cebaCategories';
import {
  bulkAnimalsFromRows,
  emptyBulkRow,
  isReadyRow,
  rowsFromLot,
  type BulkCommon,
  type BulkRow,
} from '../services/cebaBulkRows';
import { useCebaCategories } from '../services/useCebaCategories';
import type {
  CebaAnimal,
  CebaAnimalInput,
  CebaAnimalType,
  CebaBulkResult,
  CebaLote,
} from '../services/cebaTypes';
import { CategorySelect } from './CategorySelect';
import { CebaCategoryManager } from './CebaCategoryManager';
import { loteOptionLabel } from './CebaAnimalForm';
import { CebaDialog, INPUT, LABEL } from './CebaDialog';
import { ScrollTable, TableCheckbox } from '@/ui/tables';

interface Props {
  lotes: readonly CebaLote[];
  animals: readonly CebaAnimal[];
  onClose: () => void;
  /** Saves the animals; the form keeps the rows that were refused. */
  onSave: (animals: CebaAnimalInput[]) => Promise<CebaBulkResult>;
}

const CELL = 'input w-full min-w-[7rem] px-1 py-1 text-xs';

/** Many animals entered at once, row by row, with their shared entry data. */
export function CebaBulkEntryForm({ lotes, animals, onClose, onSave }: Props) {
  const { getFor, resolveLabel } = useCebaCategories();
  const [common, setCommon] = useState<BulkCommon>(() => ({
    entry_date: farmToday(),
    current_lote: '',
    origin: 'comprado',
    supplier: '',
    supplier_phone: '',
    origin_farm: '',
    guide_number: '',
    transport_plate: '',
    purchase_price_per_kg_live: '',
  }));
  const [rows, setRows] = useState<BulkRow[]>(() => [emptyBulkRow(), emptyBulkRow(), emptyBulkRow()]);
  const [selected, setSelected] = useState<boolean[]>([true, true, true]);
  const [headerTyping, setHeaderTyping] = useState<string | null>(null);
  const [managing, setManaging] = useState(false);
  const [saving, setSaving] = useState(false);
  const ready = rows.filter((r, i) => isReadyRow(r, selected[i]));
  const setC = (patch: Partial<BulkCommon>) => setCommon((c) => ({ ...c, ...patch }));
  const setRow = (index: number, patch: Partial<BulkRow>) =>
    setRows((list) => list.map((r, i) => (i === index ? { ...r, ...patch } : r)));
  const replaceRows = (next: BulkRow[]) => {
    setRows(next);
    setSelected(next.map(() => true));
  };
  const allSelected = selected.every(Boolean);
  const typesPresent = CEBA_ANIMAL_TYPES.filter((t) => rows.some((r) => r.animal_type === t));

  const applyType = (type: CebaAnimalType) =>
    setRows((list) =>
      list.map((r) => ({ ...r, animal_type: type, category: categoryForType(r.category, getFor(type)) })),
    );
  const applyCategory = (slug: string) =>
    setRows((list) =>
      list.map((r) => {
        const options = getFor(r.animal_type);
        return { ...r, category: options.some((c) => c.id === slug) ? slug : (options[0]?.id ?? 'otro') };
      }),
    );
  const applyTypedCategory = async (text: string) => {
    setHeaderTyping(null);
    if (!text.trim()) {
      applyCategory('otro');
      return;
    }
    const byType = new Map<CebaAnimalType, string>();
    for (const type of typesPresent) {
      const slug = await resolveLabel(type, text);
      if (slug) byType.set(type, slug);
    }
    setRows((list) =>
      list.map((r) => (byType.has(r.animal_type) ? { ...r, category: byType.get(r.animal_type)! } : r)),
    );
  };

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (ready.length === 0) {
      window.alert('Agrega al menos un animal con identificador (arete, chip o codigo practico) y peso.');
      return;
    }
    const readyRows = rows.filter((r, i) => isReadyRow(r, selected[i]));
    setSaving(true);
    try {
      const result = await onSave(bulkAnimalsFromRows(readyRows, common));
      if (result.errors > 0) {
        // Only the refused rows stay, so a second try saves none twice.
        const refused = result.failed.map((i) => readyRows[i]);
        replaceRows(refused);
      }
    } finally {
      setSaving(false);
    }
  };

  const categoriesOfBoth = [...getFor('vacuno'), ...getFor('bufalo')].filter(
    (c, i, all) => all.findIndex((o) => o.id === c.id) === i,
  );

  return (
    <CebaDialog
      id="ceba-bulk-entry"
      title="Carga Masiva de Animales"
      size="full"
      onClose={onClose}
      confirmDiscard={rows.some((r) =>
        [r.tag_number, r.chip_code, r.practical_code].some((c) => c.trim() !== ''),
      )}
    >
      <form onSubmit={(e) => void submit(e)} className="space-y-3">
        <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
          <label className={LABEL}>
            Fecha de Ingreso *
            <input
              type="date"
              required
              className={INPUT}
              value={common.entry_date}
              onChange={(e) => setC({ entry_date: e.target.value })}
            />
          </label>
          <label className={LABEL}>
            Origen *
            <select
              className={INPUT}
              value={common.origin}
              onChange={(e) => setC({ origin: e.target.value as BulkCommon['origin'] })}
            >
              <option value="comprado">Comprado</option>
              <option value="nacido_finca">Cría Propia</option>
              <option value="medianeria">Medianería</option>
            </select>
          </label>
          <label className={LABEL}>
            Lote Destino
            <select
              className={INPUT}
              value={common.current_lote}
              onChange={(e) => {
                setC({ current_lote: e.target.value });
                replaceRows(rowsFromLot(animals, e.target.value));
              }}
            >
              <option value="">Sin asignar</option>
              {lotes.map((l) => (
                <option key={l.id} value={l.name}>
                  {loteOptionLabel(l)}
                </option>
              ))}
            </select>
          </label>
          {common.origin === 'comprado' && (
            <label className={LABEL}>
              Precio Kg en Pie
              <input
                type="number"
                min={0}
                step={0.01}
                className={INPUT}
                placeholder="Ej: 2.50 / kg"
                value={common.purchase_price_per_kg_live}
                onChange={(e) => setC({ purchase_price_per_kg_live: e.target.value })}
              />
            </label>
          )}
        </div>
        {common.origin !== 'nacido_finca' && (
          <fieldset className="rounded-lg border border-edge p-2">
            <legend className="px-1 text-sm font-semibold">
              {common.origin === 'medianeria' ? 'Datos del Socio (Medianería)' : 'Datos del Vendedor'}
            </legend>
            <div className="grid grid-cols-1 gap-2 sm:grid-cols-5">
              {(
                [
                  [
                    'supplier',
                    'Nombre',
                    common.origin === 'medianeria' ? 'Nombre del socio' : 'Nombre del vendedor',
                  ],
                  ['supplier_phone', 'Teléfono', '+58...'],
                  ['origin_farm', 'Finca de Origen', 'Nombre de la finca'],
                  ['guide_number', 'N° Guía Movilización', 'N° guía'],
                  ['transport_plate', 'Placa Transporte', 'Placa'],
                ] as const
              ).map(([key, label, placeholder]) => (
                <label key={key} className={LABEL}>
                  {label}
                  <input
                    className={INPUT}
                    placeholder={placeholder}
                    value={common[key]}
                    onChange={(e) => setC({ [key]: e.target.value })}
                  />
                </label>
              ))}
            </div>
          </fieldset>
        )}
        <div className="flex items-center justify-between">
          <h3 className="text-sm font-semibold">
            Animales <span className="text-content-muted">({ready.length} listos para guardar)</span>
          </h3>
          <button type="button" className="btn btn-ghost" onClick={() => addRow(rows, setRows, setSelected)}>
            <Plus size={14} /> Agregar fila
          </button>
        </div>
        <p className="text-xs text-content-muted">
          Cada fila requiere al menos un identificador (arete, chip o codigo practico) y peso.
        </p>
        <div>
          {/* The check box, the row number and the ear tag stay in view while the row scrolls. */}
          <ScrollTable fixed={3}>
            <table className="w-full text-xs">
              <thead>
                <tr className="text-left text-content-muted">
                  <th>
                    <TableCheckbox
                      aria-label="Seleccionar todas las filas"
                      checked={allSelected}
                      onChange={() => setSelected(rows.map(() => !allSelected))}
                    />
                  </th>
                  <th>#</th>
                  <th>Arete</th>
                  <th>Chip</th>
                  <th>Cód. Práctico</th>
                  <th>
                    Tipo
                    <select
                      aria-label="Tipo de todas"
                      className={CELL}
                      value=""
                      onChange={(e) => applyType(e.target.value as CebaAnimalType)}
                    >
                      <option value="" disabled>
                        …
                      </option>
                      <option value="vacuno">todos vacuno</option>
                      <option value="bufalo">todos búfalo</option>
                    </select>
                  </th>
                  <th>
                    Sexo
                    <select
                      aria-label="Sexo de todas"
                      className={CELL}
                      value=""
                      onChange={(e) =>
                        setRows((list) => list.map((r) => ({ ...r, sex: e.target.value as BulkRow['sex'] })))
                      }
                    >
                      <option value="" disabled>
                        …
                      </option>
                      <option value="macho">todos macho</option>
                      <option value="hembra">todos hembra</option>
                    </select>
                  </th>
                  <th>
                    <span className="flex items-center gap-1">
                      Categoría
                      <button
                        type="button"
                        title="Gestionar categorías"
                        aria-label="Gestionar categorías"
                        onClick={() => setManaging(true)}
                      >
                        <Settings size={12} />
                      </button>
                    </span>
                    {headerTyping !== null ? (
                      <HeaderCategoryField
                        onConfirm={(text) => void applyTypedCategory(text)}
                        onCancel={() => setHeaderTyping(null)}
                      />
                    ) : (
                      <select
                        aria-label="Categoría de todas"
                        className="input w-full min-w-[9rem] px-1 py-1 text-xs"
                        value=""
                        onChange={(e) =>
                          e.target.value === 'otro' ? setHeaderTyping('') : applyCategory(e.target.value)
                        }
                      >
                        <option value="" disabled>
                          aplicar a todas…
                        </option>
                        {categoriesOfBoth.map((c) => (
                          <option key={c.id} value={c.id}>
                            {c.label}
                          </option>
                        ))}
                      </select>
                    )}
                  </th>
                  <th>Peso (kg) *</th>
                  <th>Edad (m)</th>
                  <th>Notas</th>
                  <th />
                </tr>
              </thead>
              <tbody>
                {rows.map((r, i) => (
                  <tr key={i} className={selected[i] ? '' : 'opacity-40'} data-testid="ceba-bulk-row">
                    <td>
                      <TableCheckbox
                        aria-label={`Seleccionar fila ${i + 1}`}
                        checked={selected[i] ?? false}
                        onChange={() => setSelected((s) => s.map((v, j) => (j === i ? !v : v)))}
                      />
                    </td>
                    <td>{i + 1}</td>
                    <td>
                      <input
                        aria-label={`Arete fila ${i + 1}`}
                        className={CELL}
                        placeholder="V-001"
                        value={r.tag_number}
                        onChange={(e) => setRow(i, { tag_number: e.target.value })}
                      />
                    </td>
                    <td>
                      <input
                        aria-label={`Chip fila ${i + 1}`}
                        className={CELL}
                        placeholder="982..."
                        value={r.chip_code}
                        onChange={(e) => setRow(i, { chip_code: e.target.value })}
                      />
                    </td>
                    <td>
                      <input
                        className={CELL}
                        placeholder="Collar rojo"
                        value={r.practical_code}
                        onChange={(e) => setRow(i, { practical_code: e.target.value })}
                      />
                    </td>
                    <td>
                      <select
                        className={CELL}
                        value={r.animal_type}
                        onChange={(e) => {
                          const type = e.target.value as CebaAnimalType;
                          setRow(i, {
                            animal_type: type,
                            category: categoryForType(r.category, getFor(type)),
                          });
                        }}
                      >
                        <option value="vacuno">Vacuno</option>
                        <option value="bufalo">Búfalo</option>
                      </select>
                    </td>
                    <td>
                      <select
                        className={CELL}
                        value={r.sex}
                        onChange={(e) => setRow(i, { sex: e.target.value as BulkRow['sex'] })}
                      >
                        <option value="macho">Macho</option>
                        <option value="hembra">Hembra</option>
                      </select>
                    </td>
                    <td>
                      <CategorySelect
                        className={CELL}
                        value={r.category}
                        options={getFor(r.animal_type)}
                        onTyped={(text) => resolveLabel(r.animal_type, text)}
                        onChange={(slug) => setRow(i, { category: slug })}
                      />
                    </td>
                    <td>
                      <input
                        type="number"
                        min={0}
                        step={0.1}
                        aria-label={`Peso fila ${i + 1}`}
                        className={CELL}
                        placeholder="kg"
                        value={r.entry_weight}
                        onChange={(e) => setRow(i, { entry_weight: e.target.value })}
                      />
                    </td>
                    <td>
                      <input
                        type="number"
                        min={0}
                        step={1}
                        className={CELL}
                        placeholder="meses"
                        value={r.entry_age_months}
                        onChange={(e) => setRow(i, { entry_age_months: e.target.value })}
                      />
                    </td>
                    <td>
                      <input
                        className={CELL}
                        placeholder="Observaciones"
                        value={r.notes}
                        onChange={(e) => setRow(i, { notes: e.target.value })}
                      />
                    </td>
                    <td>
                      <button
                        type="button"
                        aria-label={`Eliminar fila ${i + 1}`}
                        disabled={rows.length === 1}
                        onClick={() => {
                          setRows((list) => list.filter((_, j) => j !== i));
                          setSelected((s) => s.filter((_, j) => j !== i));
                        }}
                      >
                        <Trash2 size={12} />
                      </button>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </ScrollTable>
        </div>
        <button type="button" className="btn btn-ghost" onClick={() => addRow(rows, setRows, setSelected)}>
          + Agregar fila
        </button>
        <div className="flex flex-wrap items-center justify-between gap-2">
          <span className="text-xs text-content-muted">
            Las filas sin identificador o sin peso se ignorarán
          </span>
          <div className="flex gap-2">
            <button type="button" className="btn btn-ghost" onClick={onClose}>
              Cancelar
            </button>
            <button type="submit" className="btn btn-primary" disabled={saving || ready.length === 0}>
              {saving ? 'Guardando...' : `Guardar ${ready.length} animales`}
            </button>
          </div>
        </div>
      </form>
      {managing && <CebaCategoryManager initialType="vacuno" onClose={() => setManaging(false)} />}
    </CebaDialog>
  );
}

function addRow(
  rows: readonly BulkRow[],
  setRows: (rows: BulkRow[]) => void,
  setSelected: (update: (s: boolean[]) => boolean[]) => void,
) {
  const last = rows.at(-1);
  setRows([
    ...rows,
    {
      ...emptyBulkRow(),
      ...(last
        ? {
            animal_type: last.animal_type,
            sex: last.sex,
            category: last.category,
            entry_age_months: last.entry_age_months,
          }
        : {}),
    },
  ]);
  setSelected((s) => [...s, true]);
}

function HeaderCategoryField({
  onConfirm,
  onCancel,
}: {
  onConfirm: (text: string) => void;
  onCancel: () => void;
}) {
  const [text, setText] = useState('');
  return (
    <span className="flex items-center gap-1">
      <input
        autoFocus
        className={CELL}
        placeholder="Ej: Mauta"
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            onConfirm(text);
          } else if (e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            onCancel();
          }
        }}
      />
      <button type="button" title="Aplicar a todas" onClick={() => onConfirm(text)}>
        ✓
      </button>
      <button type="button" title="Cancelar" onClick={onCancel}>
        ✕
      </button>
    </span>
  );
}
