import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import type { ReportColumn } from '@/reports/reportTypes';
import type { ActiveTreatment, TreatmentMedication } from '../services/activeTreatmentTypes';
import {
  daysWord,
  formatDoseLong,
  formatEndDate,
  formatFrequency,
  ownDuration,
  routeShort,
} from '../services/treatmentText';

type ProtocolRow = TreatmentMedication & {
  _idx: number;
  _dosis: string;
  _via: string;
  _freq: string;
  _dur: string;
};

/** One row per medicine of the protocol, in order. */
export function protocolRows(t: ActiveTreatment): ProtocolRow[] {
  return (t.medicamentos ?? []).map((med, i) => {
    const own = ownDuration(med, t.duracion_dias);
    return {
      ...med,
      _idx: i + 1,
      _dosis: formatDoseLong(med),
      _via: routeShort(med.via) || '—',
      _freq: formatFrequency(med),
      _dur: own !== null ? daysWord(own) : `${t.duracion_dias} días`,
    };
  });
}

const COLUMNS: ReportColumn<ProtocolRow>[] = [
  { header: '#', key: '_idx', width: '30px', align: 'center' },
  { header: 'Medicamento', key: 'medicamento', width: '160px', bold: true },
  { header: 'Dosis', key: '_dosis', width: '130px' },
  { header: 'Vía', key: '_via', width: '60px', align: 'center' },
  { header: 'Frecuencia', key: '_freq', width: '100px' },
  { header: 'Duración', key: '_dur', width: '80px' },
];

/** The one-page protocol of a treatment's medicines, as PDF or JPG. */
export function TreatmentProtocolExport({
  treatment: t,
  onClose,
}: {
  treatment: ActiveTreatment;
  onClose: () => void;
}) {
  const end = formatEndDate(t);
  const activo = t.estado === 'activo';
  return (
    <ExportReportModal<ProtocolRow>
      title="PROTOCOLO DE TRATAMIENTO"
      subtitle={`Animal #${t.animal_id} • ${t.diagnostico}`}
      filenameBase={`protocolo_${t.animal_id}`}
      footerLabel="Protocolo de Tratamiento"
      orientation="portrait"
      formats={['pdf', 'jpg']}
      templatePreset="health-register"
      onClose={onClose}
      columns={COLUMNS}
      rows={protocolRows(t)}
      stats={[
        { label: 'Animal', value: `#${t.animal_id}` },
        { label: 'Tipo', value: t.animal_type || '-' },
        { label: 'Lote', value: t.lote || '-' },
        { label: 'Duración', value: t.duracion_dias, unit: 'días' },
        { label: 'Medicamentos', value: (t.medicamentos ?? []).length },
      ]}
      metaFields={[
        { label: 'Animal', value: `#${t.animal_id}` },
        { label: 'Lote', value: t.lote || '-' },
        { label: 'Responsable', value: t.responsible || '-' },
        { label: 'Vigencia', value: `${t.fecha_inicio} a ${end}` },
      ]}
      extraSections={
        <div className="space-y-3 text-[12px] text-black">
          <div className="rounded border border-gray-300 p-3">
            <div className="text-[10px] font-semibold uppercase text-gray-500">Diagnóstico</div>
            <div className="font-semibold">{t.diagnostico}</div>
            {t.descripcion && <div className="text-gray-700">{t.descripcion}</div>}
          </div>
          <div className="flex flex-wrap gap-6">
            <div>
              <div className="text-[10px] uppercase text-gray-500">Inicio</div>
              <div>{t.fecha_inicio}</div>
            </div>
            <div>
              <div className="text-[10px] uppercase text-gray-500">Fin Estimado</div>
              <div>{end}</div>
            </div>
            <div>
              <div className="text-[10px] uppercase text-gray-500">Estado</div>
              <span
                className={`rounded px-2 py-0.5 text-[11px] font-semibold text-white ${
                  activo ? 'bg-green-600' : 'bg-red-600'
                }`}
              >
                {activo ? 'Activo' : t.estado}
              </span>
            </div>
            {t.responsible && (
              <div>
                <div className="text-[10px] uppercase text-gray-500">Responsable</div>
                <div>{t.responsible}</div>
              </div>
            )}
          </div>
          <h3 className="text-[13px] font-bold">Medicamentos</h3>
        </div>
      }
    />
  );
}
