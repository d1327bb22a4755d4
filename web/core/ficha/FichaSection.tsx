import type { Animal } from '../animals/animalTypes';
import type { FichaTab } from './animalFichaContext';
import { EmptyText } from './fichaUi';
import { InformacionSection } from './sections/InformacionSection';
import { PesajeSection } from './sections/PesajeSection';
import { UbicacionSection } from './sections/UbicacionSection';
import { HistorialSection } from './sections/HistorialSection';

export interface SectionProps {
  tab: FichaTab;
  animal: Animal;
  animalCode: string;
  refresh: () => void;
  onNavigate: (animalId: string, code: string) => void;
}

/**
 * The active tab's section. Sections whose data belongs to a module that is not installed yet
 * show their empty text, which is what the database holds for them.
 */
export function FichaSection({ tab, animal, refresh }: SectionProps) {
  switch (tab) {
    case 'informacion':
      return <InformacionSection animal={animal} refresh={refresh} />;
    case 'pesaje':
      return <PesajeSection animalId={animal.id} refresh={refresh} />;
    case 'ubicacion':
      return <UbicacionSection animalId={animal.id} refresh={refresh} />;
    case 'historial':
      return <HistorialSection animalId={animal.id} refresh={refresh} />;
    case 'sanidad':
      return (
        <EmptyText title="Sin tratamientos" text="No se han registrado tratamientos para este animal." />
      );
    case 'reproduccion':
      return (
        <EmptyText
          title="Sin datos reproductivos"
          text="No se han registrado ciclos, preñeces ni palpaciones para este animal."
        />
      );
    case 'destete':
      return <EmptyText title="Sin datos de destete" />;
    case 'ceba':
      return <EmptyText title="No está en ceba" />;
    case 'produccion':
      return <EmptyText title="Sin datos de producción" text="No se han registrado periodos de lactancia." />;
    case 'genealogia':
      return (
        <EmptyText
          title="Sin datos genealógicos"
          text="No se han registrado padres ni crías para este animal."
        />
      );
    case 'notas':
      return (
        <div>
          <h3 className="mb-2 font-semibold">Notas del animal</h3>
          <EmptyText title="Sin notas para este animal" />
        </div>
      );
  }
}
