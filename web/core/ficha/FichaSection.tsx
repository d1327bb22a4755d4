import type { Animal } from '../animals/animalTypes';
import type { ServiceContext } from '../serviceContext';
import type { FichaTab } from './animalFichaContext';
import { InformacionSection } from './sections/InformacionSection';
import { SanidadSection } from './sections/SanidadSection';
import { PesajeSection } from './sections/PesajeSection';
import { ReproduccionSection } from './sections/ReproduccionSection';
import { DesteteSection } from './sections/DesteteSection';
import { UbicacionSection } from './sections/UbicacionSection';
import { CebaSection } from './sections/CebaSection';
import { ProduccionSection } from './sections/ProduccionSection';
import { GenealogiaSection } from './sections/GenealogiaSection';
import { HistorialSection } from './sections/HistorialSection';
import { NotasSection } from './sections/NotasSection';

export interface SectionProps {
  tab: FichaTab;
  animal: Animal;
  animalCode: string;
  refresh: () => void;
  onNavigate: (animalId: string, code: string) => void;
  /** The record's account and farm, read once for its reads. */
  readContext: () => Promise<ServiceContext>;
}

/** The active tab's section, with what the frame hands each one. */
export function FichaSection({ tab, animal, animalCode, refresh, onNavigate, readContext }: SectionProps) {
  switch (tab) {
    case 'informacion':
      return <InformacionSection animal={animal} refresh={refresh} />;
    case 'sanidad':
      return <SanidadSection animalId={animal.id} refresh={refresh} />;
    case 'pesaje':
      return (
        <PesajeSection
          animalId={animal.id}
          birthDate={animal.birth_date}
          refresh={refresh}
          readContext={readContext}
        />
      );
    case 'reproduccion':
      return <ReproduccionSection animalId={animal.id} birthDate={animal.birth_date} />;
    case 'destete':
      return <DesteteSection animalId={animal.id} />;
    case 'ubicacion':
      return <UbicacionSection animalId={animal.id} refresh={refresh} />;
    case 'ceba':
      return <CebaSection animalId={animal.id} />;
    case 'produccion':
      return (
        <ProduccionSection animalId={animal.id} code={animalCode} name={animal.display_name || animal.code} />
      );
    case 'genealogia':
      return <GenealogiaSection animalId={animal.id} code={animalCode} onNavigate={onNavigate} />;
    case 'historial':
      return <HistorialSection animalId={animal.id} refresh={refresh} />;
    case 'notas':
      return <NotasSection animalId={animal.id} />;
  }
}
