import { useState } from 'react';
import { Smartphone, UserCog, Users } from 'lucide-react';
import { TeamManagerSection } from '@/access/team/TeamManagerSection';
import { DevicesPanel } from '@/access/devices/DevicesPanel';
import { ProfilesPanel } from './ProfilesPanel';

interface Props {
  onSuccess: (message: string) => void;
  onError: (message: string) => void;
  areaLabels: Record<string, string>;
}

const TEAM_TABS = [
  { id: 'members', label: 'Miembros (email)', Icon: Users },
  { id: 'profiles', label: 'Perfiles (sin email)', Icon: UserCog },
  { id: 'devices', label: 'Dispositivos', Icon: Smartphone },
] as const;

type TeamTab = (typeof TEAM_TABS)[number]['id'];

/** The settings section "Equipo": members with an e-mail sign-in, and local profiles. */
export function TeamSection({ onSuccess, onError, areaLabels }: Props) {
  const [tab, setTab] = useState<TeamTab>('members');
  return (
    <div className="space-y-4">
      <div className="inline-flex rounded-full border border-edge p-1" role="tablist">
        {TEAM_TABS.map(({ id, label, Icon }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            className={`flex items-center gap-1 rounded-full px-3 py-1 text-sm ${
              tab === id ? 'bg-accent text-white' : 'text-content-dim'
            }`}
            onClick={() => setTab(id)}
          >
            <Icon size={14} aria-hidden="true" />
            <span className="sm:hidden">{label.split(' ')[0]}</span>
            <span className="hidden sm:inline">{label}</span>
          </button>
        ))}
      </div>
      {tab === 'members' ? (
        <TeamManagerSection onSuccess={onSuccess} onError={onError} areaLabels={areaLabels} />
      ) : tab === 'profiles' ? (
        <ProfilesPanel onSuccess={onSuccess} onError={onError} />
      ) : (
        <DevicesPanel onSuccess={onSuccess} onError={onError} />
      )}
    </div>
  );
}
