import type { ReactNode } from 'react';
import { ArrowRight } from 'lucide-react';
import { useFichaNeighbours, type FichaFamilyMember } from '../fichaNeighbours';
import { EmptyText, Placeholders } from '../fichaUi';
import { familyGroups } from '../neighbourRules';
import { useFichaLoad } from '../useFichaLoad';
import { LoadFailure } from '@/ui/notices/LoadFailure';

const SHOWN_GRANDCHILDREN = 8;

/** Two generations up and down; a relative opens in the same record. */
export function GenealogiaSection({
  animalId,
  code,
  onNavigate,
}: {
  animalId: string;
  code: string | null;
  onNavigate: (animalId: string, code: string) => void;
}) {
  const { genealogy } = useFichaNeighbours();
  const lookup = code || animalId;
  const { data, failure, reload } = useFichaLoad(
    async () => ({ family: genealogy ? await genealogy.loadGenealogyFamily(lookup, 2, 2) : null }),
    lookup,
  );
  if (failure != null)
    return (
      <LoadFailure
        compact
        title="No se pudo cargar la genealogía del animal"
        failure={failure}
        onRetry={reload}
      />
    );
  if (!data) return <Placeholders count={3} />;
  const groups = familyGroups(data.family);
  if (!groups.mother && !groups.father && groups.calves.length === 0) {
    return (
      <EmptyText
        title="Sin datos genealógicos"
        text="No se han registrado padres ni crías para este animal."
      />
    );
  }
  const member = (m: FichaFamilyMember, word: string, near: boolean) => (
    <button
      key={`${m.relation}-${m.id}`}
      type="button"
      onClick={() => onNavigate(m.id, m.code)}
      className={`flex w-full items-center justify-between gap-2 rounded-xl border border-edge px-3 py-2 text-left text-sm hover:bg-surface-hover ${
        near ? 'text-accent' : 'text-content-dim'
      }`}
    >
      <span className="min-w-0">
        <span className="mr-2 text-xs uppercase">{word}</span>
        <span className="break-words font-medium">{m.display_name || m.code}</span>
      </span>
      <ArrowRight size={14} className="shrink-0" />
    </button>
  );
  return (
    <div className="space-y-4" data-testid="genealogy">
      {(groups.mother || groups.father) && (
        <Group title="Padres">
          {groups.mother && member(groups.mother, 'Madre', true)}
          {groups.father && member(groups.father, 'Padre', true)}
        </Group>
      )}
      {groups.grandparents.length > 0 && (
        <Group title="Abuelos">
          {groups.grandparents.map((m) => member(m, m.relation === 'mother' ? 'Abuela' : 'Abuelo', false))}
        </Group>
      )}
      {groups.calves.length > 0 && (
        <Group title={`Crías (${groups.calves.length})`}>
          {groups.calves.map((m) => member(m, 'Cría', true))}
        </Group>
      )}
      {groups.grandchildren.length > 0 && (
        <Group title={`Nietos (${groups.grandchildren.length})`}>
          {groups.grandchildren.slice(0, SHOWN_GRANDCHILDREN).map((m) => member(m, 'Nieto', false))}
        </Group>
      )}
    </div>
  );
}

function Group({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div>
      <h4 className="mb-2 text-sm font-semibold">{title}</h4>
      <div className="grid grid-cols-1 gap-2 sm:grid-cols-2">{children}</div>
    </div>
  );
}
